; A .COM program that starts another: it gives back all but 4 KiB of its
; block, runs RELOC.EXE with a tail, and ends with the child's code plus one.
        org 100h
        mov sp, 0FFEh
        mov bx, 100h
        mov ah, 4Ah             ; ES is the segment prefix at the start
        int 21h
        jc failed
        mov [block + 4], cs
        mov dx, child
        mov bx, block
        mov ax, 4B00h
        int 21h
        jc failed
        mov ah, 4Dh
        int 21h
        inc al
        mov ah, 4Ch
        int 21h
failed:
        mov ax, 4CFFh
        int 21h

child:  db 'RELOC.EXE', 0
tail:   db 4, ' abc', 13
block:  dw 0                    ; the parent's environment
        dw tail, 0              ; the tail (its segment set above)
        dd 0, 0                 ; no FCBs
