; A 16-bit client of the service (the order of ClientRoutine in
; CpuServiceTest.cpp).
bits 16
org 0
    dw get_status           ; 0
    dw await_with_idle      ; 1
    dw idle_state           ; 2: the idle routine's count, then the DS it saw
    dw await_with_hook      ; 3
    dw hook_state           ; 4: the key the hook saw, then its GetStatus AX

ClientDs equ 0x1357
ClientEs equ 0x2468

; GetStatus (46h) with DS and ES set to marks; BX = 1 when both came back.
get_status:
    push ds
    push es
    mov ax, ClientDs
    mov ds, ax
    mov ax, ClientEs
    mov es, ax
    mov ah, 0x46
    int 0xF3
    xor bx, bx
    mov cx, ds
    cmp cx, ClientDs
    jne .done
    mov cx, es
    cmp cx, ClientEs
    jne .done
    inc bx
.done:
    pop es
    pop ds
    retf

; AwaitEvent (CEh) with the idle routine below (AL = 1: call it on idle
; passes); returns the event's AX, and DS in DX.
await_with_idle:
    mov ax, ClientDs
    mov ds, ax
    mov bx, cs
    mov si, idle
    mov ax, 0xCE01
    int 0xF3
    mov dx, ds
    retf

idle:
    inc word [cs:idles]
    mov [cs:idle_ds], ds
    retf

idle_state:
idles: dw 0
idle_ds: dw 0

; RegisterKeyHook (CDh, AL = 1) for the keys in hook_keys with the hook
; below, then AwaitEvent (CEh) for one event; returns the event's AX.
await_with_hook:
    push cs
    pop es
    mov di, hook_keys
    mov bx, cs
    mov dx, hook
    mov ax, 0xCD01
    int 0xF3
    mov ax, 0xCE00
    int 0xF3
    retf

; The key hook: keeps the key, and calls the service itself.
hook:
    mov [cs:hooked], ax
    mov ah, 0x46
    int 0xF3
    mov [cs:hook_status], ax
    retf

hook_keys: dw 0x1E61, 0
hook_state:
hooked: dw 0
hook_status: dw 0
