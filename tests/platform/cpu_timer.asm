; Programs that take the timer and the keyboard interrupts (the order of
; TimerProgram in CpuTimerTest.cpp). DS is set to CS by each.
bits 16
org 0
    dw count_ticks          ; 0
    dw halt_three_times     ; 1
    dw watch_keys           ; 2
    dw codes                ; 3: the scan codes watch_keys saw

; Hooks INT 1Ch, busy-waits until its handler has counted AX ticks, puts
; the vector back; returns the BIOS tick count's low word in BX.
count_ticks:
    push cs
    pop ds
    mov [target], ax
    xor ax, ax
    mov es, ax
    cli
    mov ax, [es:0x1C*4]
    mov [old1c], ax
    mov ax, [es:0x1C*4+2]
    mov [old1c+2], ax
    mov word [es:0x1C*4], tick
    mov [es:0x1C*4+2], cs
    sti
.wait:
    mov ax, [count]
    cmp ax, [target]
    jb .wait
    cli
    mov ax, [old1c]
    mov [es:0x1C*4], ax
    mov ax, [old1c+2]
    mov [es:0x1C*4+2], ax
    sti
    mov bx, [es:0x046C]
    mov ax, [count]
    retf
tick:
    inc word [cs:count]
    jmp far [cs:old1c]
count: dw 0
target: dw 0
old1c: dd 0

halt_three_times:
    sti
    hlt
    hlt
    hlt
    retf

; Hooks INT 09h (keeping each scan code it sees from port 60h in a list),
; reads one key with INT 16h 00h, puts the vector back; returns the key in
; AX and the number of codes seen in CX, the list at codes.
watch_keys:
    push cs
    pop ds
    xor ax, ax
    mov es, ax
    cli
    mov ax, [es:0x09*4]
    mov [old09], ax
    mov ax, [es:0x09*4+2]
    mov [old09+2], ax
    mov word [es:0x09*4], key
    mov [es:0x09*4+2], cs
    sti
    mov ah, 0
    int 0x16
    mov dx, ax
    cli
    mov ax, [old09]
    mov [es:0x09*4], ax
    mov ax, [old09+2]
    mov [es:0x09*4+2], ax
    sti
    mov ax, dx
    mov cx, [seen]
    retf
key:
    push ax
    push bx
    in al, 0x60
    mov bx, [cs:seen]
    mov [cs:codes+bx], al
    inc word [cs:seen]
    pop bx
    pop ax
    jmp far [cs:old09]
old09: dd 0
seen: dw 0
codes: times 16 db 0
