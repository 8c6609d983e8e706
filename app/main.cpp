#include "win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    MessageBoxA(nullptr, "VelmoraWIN7系统OEM DIY V1.1", "提示", MB_OK);
    return 0;
}
