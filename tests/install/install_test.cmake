# The installed app: `cmake --install` into a staging folder (DESTDIR), then
# the installed binary runs headless for a second and must find its packaged
# data under the prefix, not in the build or source tree.
#
#   cmake -DBUILD_DIR=<build> -DWORK=<scratch folder> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR WORK)
  if(NOT ${var})
    message(FATAL_ERROR "install_test: -D${var}=... is missing")
  endif()
endforeach()

set(prefix /opt/spielleiter)
set(root ${WORK}/root)
set(installed ${root}${prefix})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install_test: cmake --install failed (${rc}): ${err}")
endif()

set(app_id de.spielleiter.app)
foreach(file
    bin/spielleiter
    bin/spielleiter-server
    share/spielleiter/config/app.json
    share/spielleiter/AssetBundles/AssetBundles
    share/spielleiter/assets/catalog.json
    share/spielleiter-server/content/Android/AssetBundles
    share/applications/${app_id}.desktop
    share/icons/hicolor/256x256/apps/${app_id}.png
    share/icons/hicolor/512x512/apps/${app_id}.png
    share/icons/hicolor/scalable/apps/${app_id}.svg)
  if(NOT EXISTS ${installed}/${file})
    message(FATAL_ERROR "install_test: ${prefix}/${file} was not installed")
  endif()
endforeach()

# The desktop entry: what a launcher needs to list and start the app.
set(desktop ${installed}/share/applications/${app_id}.desktop)
file(READ ${desktop} entry)
foreach(line "Type=Application" "Exec=spielleiter" "Icon=${app_id}" "Categories=Game;BoardGame;")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "install_test: ${desktop} lacks the line ${line}")
  endif()
endforeach()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install_test: desktop-file-validate: ${out}")
  endif()
endif()

# One second headless, with fresh private folders. The trace shows the shipped
# bundles being seeded into the cache: only the installed data folder holds
# them (the source tree's data/ has none), so the run proves which one it read.
set(shot ${WORK}/screen.png)
set(trace ${WORK}/trace.jsonl)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
    ${installed}/bin/spielleiter --headless --fast --offline --seconds 1
    --screenshot ${shot} --trace ${trace} --data-dir ${WORK}/data --cache-dir ${WORK}/cache
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install_test: the installed spielleiter exited with ${rc}: ${out}")
endif()
if(NOT EXISTS ${shot})
  message(FATAL_ERROR "install_test: no screenshot at ${shot}")
endif()
file(SIZE ${shot} bytes)
# A blank 1080 x 1920 frame compresses to a few kilobytes; the loading screen does not.
if(bytes LESS 10000)
  message(FATAL_ERROR "install_test: the screenshot is nearly empty (${bytes} bytes)")
endif()
file(STRINGS ${trace} seeded REGEX "\"action\":\"seed\".*\"name\":\"localization\"")
if(NOT seeded)
  message(FATAL_ERROR "install_test: the installed app did not seed the shipped bundles from ${prefix}/share/spielleiter")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "install_test: installed under ${prefix} and ran headless (${bytes} byte screenshot)")
