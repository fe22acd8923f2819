# The Debian package: `cpack -G DEB` in a build tree makes lumora-show_<version>-1_<arch>.deb
# of everything the install() rules put under /usr (programs, desktop integration, manuals).
# tools/test-package.sh builds, installs, checks and purges it.

# A package of sanitizer or fuzzing builds would need their run-time libraries and is of
# no use to anyone, so such trees get no package configuration at all.
if(SANITIZER OR FUZZ)
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora-show)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumora Show")
set(CPACK_PACKAGE_CONTACT "Lumora Show developers <dev@lumorashow.org>")
# Staged with DESTDIR under the final prefix: the desktop entries name the programs by the
# path they are installed to, worked out while installing, and without DESTDIR that path
# would be CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageManPages.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "designer and player of 3D model presentations
Lumora Creator lays out multi-page presentations on a fixed-size canvas: pages
that show a 3D model the viewer can turn and zoom, a picture with text, or a
video, each with its own background, text boxes, voice-over and page button.
It saves them as projects and exports them as programs that play on their own.
Lumora Show plays such projects in a window or full screen and can record the
screen with the system's sound and a microphone.")

# The libraries the programs link come from dpkg-shlibdeps; what they load or start by
# name at run time has to be listed here:
#  - Qt Multimedia's plug-ins: its audio device list and the voice-over player are
#    plug-ins, and without them no device is found and no voice-over plays;
#  - GStreamer's base and good plug-ins, which that player decodes WAV and MP3 with and
#    plays to PulseAudio through;
#  - ffmpeg, the screen recorder;
#  - a CJK font: every text of the programs is Chinese, and the families stored in
#    projects ("Microsoft YaHei") are substituted by whatever font has the glyphs.
# OpenGL comes through the libraries' own dependencies (libgl1 and a Mesa or vendor driver).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt5multimedia5-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, ffmpeg, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# WMA voice-overs need the ASF demuxer (ugly) and libav's decoder; recording sound and
# playing voice-overs need a PulseAudio server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-libav, gstreamer1.0-plugins-ugly, pulseaudio | pipewire-pulse")

include(CPack)
