; Routines that the processor tests call far. The table at offset 0 holds
; each routine's offset, in the order of CpuBasics in CpuTest.cpp.
bits 16
org 0
    dw sum                  ; 0
    dw call_traps           ; 1
    dw nested_outer         ; 2
    dw nested_inner         ; 3
    dw handler              ; 4
    dw chain_hook           ; 5
    dw straddle             ; 6
    dw ports                ; 7
    dw string_copy          ; 8

; AX = AX + BX + CX; DX = the flags after ADD 7FFFh + 1 (overflow set).
sum:
    add ax, bx
    add ax, cx
    mov dx, 0x7FFF
    add dx, 1
    pushf
    pop dx
    retf

; INT 60h with AX as given; the trap's AX plus 1 in BX; INT 60h again.
call_traps:
    int 0x60
    mov bx, ax
    inc bx
    int 0x60
    retf

; SI, DI and BP survive an INT 61h whose trap runs nested_inner on this
; stack; SP comes back as it was.
nested_outer:
    mov si, 0x1111
    mov di, 0x2222
    mov bp, 0x3333
    mov [cs:saved_sp], sp
    int 0x61
    cmp sp, [cs:saved_sp]
    jne .bad
    retf
.bad:
    mov si, 0xDEAD
    retf
saved_sp: dw 0

; Run by the trap of INT 61h: sets the registers the outer one checks, and
; calls INT 60h itself.
nested_inner:
    mov si, 0xAAAA
    mov di, 0xBBBB
    mov bp, 0xCCCC
    mov ax, 0x0042
    int 0x60
    retf

; An interrupt handler: AX = 1234h, carry set through the flags on the stack.
handler:
    mov ax, 0x1234
    push bp
    mov bp, sp
    or word [bp+6], 1
    pop bp
    iret

; A hook of INT 62h: counts in CX, then chains to the previous handler (a
; trap) whose address the test stored in old62.
chain_hook:
    inc cx
    jmp far [cs:old62]
old62: dd 0

; Words and double words across the edge of the adapter's window (9FFFFh),
; and a word into the text buffer at B800:0000; reads back the straddling
; word into BX (its high byte through the latches).
straddle:
    mov ax, 0x9FFF
    mov es, ax
    mov word [es:0x000F], 0xA55A
    mov bx, [es:0x000F]
    mov ax, 0xB800
    mov es, ax
    mov word [es:0], 0x1E41
    mov eax, 0x44434241
    mov [es:2], eax
    retf

; Port output of a word (sequencer index and data in one) and input of a byte.
ports:
    mov dx, 0x3C4
    mov ax, 0x0502
    out dx, ax
    in al, 0x61
    retf

; REP MOVSB of CX bytes from DS:SI to ES:DI.
string_copy:
    cld
    rep movsb
    retf
