/* The service's function numbers for C clients (the ones these programs use). */
#ifndef VELMOR_H
#define VELMOR_H
#define V_ResetService         0x07
#define V_SetScreenLines       0x24
#define V_SetDisplayMode       0x03
#define V_ClearScreen          0x00
#define V_PaintDesktop         0x42
#define V_OpenWindow           0x2A
#define V_DrawWindowTitle      0x2C
#define V_DrawString           0x0A
#define V_FillPixels           0xC6
#define V_DrawBox              0x49
#define V_ReadEvent            0x02
#define V_EndDisplay           0x09
#define V_SetDrawColour        0x32
#define V_DrawEllipse          0x5E
#endif
