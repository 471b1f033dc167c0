; A .COM program that uses DOS as most do: it prints through standard output,
; echoes its command tail, writes a file, and ends by a near return to the
; INT 20h at the start of its segment prefix.
        org 100h
        mov ah, 40h
        mov bx, 1
        mov cx, message_length
        mov dx, message
        int 21h
        mov ah, 40h             ; the tail, as typed after the name
        mov bx, 1
        xor ch, ch
        mov cl, [80h]
        mov dx, 81h
        int 21h
        mov ah, 3Ch
        xor cx, cx
        mov dx, file_name
        int 21h
        jc failed
        mov bx, ax
        mov ah, 40h
        mov cx, message_length
        mov dx, message
        int 21h
        mov ah, 3Eh
        int 21h
        ret
failed:
        mov ax, 4C03h
        int 21h

message:
        db 'hello from a .COM', 13, 10
message_length equ $ - message
file_name:
        db 'OUT.TXT', 0
