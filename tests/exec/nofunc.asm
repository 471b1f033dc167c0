; nofunc.com: calls a DOS function velmor's DOS does not have (5Bh,
; create a new file) and ends with its error code in AL, 1.
        bits 16
        org 100h
        mov ah, 5Bh
        mov dx, name
        xor cx, cx
        int 21h
        mov ah, 4Ch
        int 21h
name    db "NEW.TXT", 0
