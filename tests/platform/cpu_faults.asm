; Programs that go wrong, one per entry (the order of BadProgram in
; CpuFaultTest.cpp). Each is called far with SS:SP 3000:0100.
bits 16
org 0
    dw invalid_opcode       ; 0
    dw into_empty_memory    ; 1
    dw endless_loop         ; 2
    dw over_the_vectors     ; 3
    dw stack_overflow       ; 4
    dw coprocessor          ; 5
    dw halt_for_ever        ; 6
    dw divide_by_zero       ; 7

invalid_opcode:
    nop
    ud2

into_empty_memory:
    jmp 0x5000:0x0000

endless_loop:
    inc ax
    jmp endless_loop

over_the_vectors:
    xor ax, ax
    mov es, ax
    xor di, di
    mov cx, 0x200
    cld
    rep stosw
    int 0x21

stack_overflow:
    call stack_overflow

coprocessor:
    nop
    fld dword [bx]

halt_for_ever:
    cli
    hlt

divide_by_zero:
    xor bl, bl
    div bl
