; A .COM program that stays resident: it points INT 60h at its own handler
; and keeps its segment prefix and code with function 31h.
        org 100h
        mov ax, 2560h
        mov dx, handler
        int 21h
        mov dx, (kept_end - $$ + 100h + 15) / 16
        mov ax, 3105h
        int 21h
handler:
        mov ax, 1234h
        iret
kept_end:
