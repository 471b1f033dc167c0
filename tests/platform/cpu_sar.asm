; Arithmetic right shifts by one with the overflow flag set before, each
; returning AX and the flags in DX (the order of SarForm in CpuSarTest.cpp).
; AX and CL come from the caller; ES:DI points at a scratch word.
bits 16
org 0
    dw sar_word_by_one      ; 0: D1 /7
    dw sar_byte_by_one      ; 1: D0 /7
    dw sar_word_by_cl       ; 2: D3 /7
    dw sar_word_by_imm_1    ; 3: C1 /7 01
    dw sar_word_by_imm_0    ; 4: C1 /7 00
    dw sar_memory_by_one    ; 5: 26 D1 /7 with a displacement
    dw sar_dword_by_one     ; 6: 66 D1 /7
    dw shl_word_by_one      ; 7: D1 /4, untouched by the correction

%macro overflow_on 0
    push ax
    mov al, 0x7F
    add al, 1
    pop ax
%endmacro
%macro give_flags 0
    pushf
    pop dx
    retf
%endmacro

sar_word_by_one:
    overflow_on
    sar ax, 1
    give_flags
sar_byte_by_one:
    overflow_on
    sar al, 1
    give_flags
sar_word_by_cl:
    overflow_on
    sar ax, cl
    give_flags
sar_word_by_imm_1:
    overflow_on
    db 0xC1, 0xF8, 0x01
    give_flags
sar_word_by_imm_0:
    overflow_on
    db 0xC1, 0xF8, 0x00
    give_flags
sar_memory_by_one:
    mov [es:di+0x10], ax
    overflow_on
    es sar word [di+0x10], 1
    mov ax, [es:di+0x10]
    give_flags
sar_dword_by_one:
    overflow_on
    sar eax, 1
    give_flags
shl_word_by_one:
    overflow_on
    shl ax, 1
    give_flags
