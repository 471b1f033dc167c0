; fault.com: runs into an opcode the CPU does not know.
        bits 16
        org 100h
        mov ax, 1234h
        db 0Fh, 0FFh
        mov ax, 4C00h
        int 21h
