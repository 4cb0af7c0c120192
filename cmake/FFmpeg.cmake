# The FFmpeg libraries the media control interface decodes with and the clip maker encodes with:
# one imported target, FFmpeg::libs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG IMPORTED_TARGET GLOBAL libavformat libavcodec libswscale libswresample libavutil)
if(NOT FFMPEG_FOUND)
  message(FATAL_ERROR "The FFmpeg development libraries (libavformat, libavcodec, libswscale, "
    "libswresample, libavutil) were not found through pkg-config. Run tools/deps, or install the "
    "Debian packages libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev.")
endif()
add_library(FFmpeg::libs ALIAS PkgConfig::FFMPEG)
