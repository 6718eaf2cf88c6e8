# Puts the site together: the page, the built script and wasm, fonts, pictures and the icons drawn
# from the app's icon; then a service worker whose cache is named by a hash of all of it, so that
# a new build replaces the cached one at the next visit.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/fonts ${SITE}/icons ${SITE}/script)
file(COPY ${PAGE}/manifest.webmanifest DESTINATION ${SITE})

# The look (layout space, colours, fonts) comes from the app's C++, for the script and the style.
execute_process(COMMAND ${NODE} ${LOOK_TOOL} OUTPUT_VARIABLE look RESULT_VARIABLE failed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "the page's look: ${LOOK_TOOL} failed")
endif()

# The page's modules and the look, bundled into one script: on a phone network each request of
# the first visit costs a round trip, and a browser asks for six at a time.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
foreach(script IN LISTS SCRIPTS)
  file(COPY ${PAGE}/script/${script} DESTINATION ${STAGE})
endforeach()
file(WRITE ${STAGE}/look.js
  "// Written by the build from the app's C++ (page_look.cpp): do not edit.\n"
  "export const LOOK = Object.freeze(${look});\n")
execute_process(COMMAND ${NODE} ${CONTRACT_TOOL} calls ${CONTRACT} ${STAGE}/wasm.js RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the page's calls into the wasm: ${CONTRACT_TOOL} failed")
endif()
execute_process(COMMAND ${ESBUILD} ${STAGE}/boot.js --bundle --format=esm --minify
    --target=es2020 --log-level=warning --outfile=${SITE}/script/boot.js
    "--banner:js=// The page's script modules (src/frontends/web/page/script/), bundled by the build."
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the page's script: esbuild failed")
endif()

# The page, with the look's colours and font name, and the app's picture in its splash.
string(JSON family GET "${look}" family)
string(JSON room GET "${look}" colours room)
string(JSON bars GET "${look}" colours bars)
string(JSON dark_room GET "${look}" dark room)
string(JSON dark_bars GET "${look}" dark bars)
file(READ ${ICON} picture)
string(REGEX REPLACE "<\\?xml[^>]*>" "" picture "${picture}")
string(REPLACE "<svg " "<svg aria-hidden=\"true\" focusable=\"false\" " picture "${picture}")
string(STRIP "${picture}" picture)
file(READ ${PAGE}/index.html html)
string(REPLACE "@FONT_FAMILY@" "${family}" html "${html}")
string(REPLACE "@ROOM_COLOUR@" "${room}" html "${html}")
string(REPLACE "@BAR_COLOUR@" "${bars}" html "${html}")
string(REPLACE "@DARK_ROOM_COLOUR@" "${dark_room}" html "${html}")
string(REPLACE "@DARK_BAR_COLOUR@" "${dark_bars}" html "${html}")
string(REPLACE "@SPLASH_PICTURE@" "${picture}" html "${html}")
file(WRITE ${SITE}/index.html "${html}")
# The installed app opens on the room's colour, as its first frame does.
file(READ ${PAGE}/manifest.webmanifest manifest)
string(REPLACE "@ROOM_COLOUR@" "${room}" manifest "${manifest}")
string(REPLACE "@DARK_ROOM_COLOUR@" "${dark_room}" manifest "${manifest}")
file(WRITE ${SITE}/manifest.webmanifest "${manifest}")
get_filename_component(built_dir ${BUILT_JS} DIRECTORY)
file(COPY ${BUILT_JS} ${built_dir}/dravelle.wasm DESTINATION ${SITE})
# The app's texts are Latin: the faces keep Latin-1 and the common punctuation, a twentieth of
# their size, so that the page's first frame does not wait for two whole fonts.
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  execute_process(COMMAND ${SUBSET} ${FONTS}/${face}
      "--unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+FFFD"
      "--layout-features=*" --output-file=${SITE}/fonts/${face}
    RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "font ${face}: pyftsubset failed")
  endif()
endforeach()
file(GLOB sprites ${SPRITES}/*.svg)
foreach(size 192 512)
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} ${ICON} -o ${SITE}/icons/icon-${size}.png
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "icon ${size}: rsvg-convert failed")
  endif()
endforeach()
# The home screen's icons: full-bleed and opaque, for a system's mask (maskable) and for iOS,
# which shows a transparent corner as black.
foreach(icon "icon-maskable-512.png;512" "apple-touch-icon.png;180")
  list(GET icon 0 name)
  list(GET icon 1 size)
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -b ${room} ${HOME_ICON}
      -o ${SITE}/icons/${name}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "icon ${name}: rsvg-convert failed")
  endif()
endforeach()
# The store card's pictures of the phone's screens; the browser fetches them only to show an
# install card, so the offline copy leaves them out.
file(MAKE_DIRECTORY ${SITE}/screenshots)
foreach(shot IN LISTS SCREENSHOTS)
  file(COPY ${SCREENSHOT_DIR}/${shot}.png DESTINATION ${SITE}/screenshots)
endforeach()

# The pictures, every one in one file the page loads before its first frame: one request, not
# seventy, and one stream for gzip.
set(entries "")
foreach(sprite IN LISTS sprites)
  get_filename_component(name ${sprite} NAME)
  file(READ ${sprite} text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(APPEND entries "\"${name}\":\"${text}\",\n")
endforeach()
file(WRITE ${SITE}/sprites.js "self.DRAVELLE_SPRITES = {\n${entries}};\n")

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(hashes "")
set(list "\"./\",")
foreach(f IN LISTS files)
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND hashes "${f}:${hash}\n")
  if(NOT f MATCHES "^screenshots/")
    string(APPEND list "\"${f}\",")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES "${list}")
configure_file(${PAGE}/sw.js.in ${SITE}/sw.js @ONLY)

# Precompressed copies beside each file, for a server that sends the one the browser accepts
# (tools/web/serve.py does). PNG is compressed already; a copy no smaller is not kept.
file(GLOB_RECURSE files ${SITE}/*)
foreach(f IN LISTS files)
  if(f MATCHES "\\.png$")
    continue()
  endif()
  file(SIZE ${f} plain)
  foreach(coding gzip brotli)
    if(coding STREQUAL "gzip")
      execute_process(COMMAND ${GZIP} -9 -n -k -f ${f} RESULT_VARIABLE failed)
      set(copy ${f}.gz)
    elseif(BROTLI)
      execute_process(COMMAND ${BROTLI} -q 11 -k -f ${f} RESULT_VARIABLE failed)
      set(copy ${f}.br)
    else()
      continue()
    endif()
    if(failed)
      message(FATAL_ERROR "${coding} ${f} failed")
    endif()
    file(SIZE ${copy} packed)
    if(NOT packed LESS plain)
      file(REMOVE ${copy})
    endif()
  endforeach()
endforeach()
