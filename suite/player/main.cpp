// The player program: its one application object and the framework's start.
#include "playback/PlaybackApp.h"

PlaybackApp theApp;

int main()
{
    return AfxRunApplication();
}
