// The player program: its one application object and the framework's start.
#include "player/PlaybackApp.h"

PlaybackApp theApp;

int main()
{
    return AfxRunApplication();
}
