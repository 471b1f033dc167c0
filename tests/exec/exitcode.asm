; exitcode.com: writes its command tail to standard output between brackets
; and ends with exit code 7.
        bits 16
        org 100h
        mov si, 81h
        mov cl, [80h]
        xor ch, ch
        mov di, text + 1
        rep movsb
        mov byte [di], ']'
        mov word [di + 1], 0A0Dh
        mov cx, di
        sub cx, text - 3
        mov bx, 1
        mov dx, text
        mov ah, 40h
        int 21h
        mov ax, 4C07h
        int 21h
text    db "["
