# The fonts and the logo embedded in the client, never committed. The build converts and
# fetches nothing and runs no program it builds: scripts/setup prepares the fonts in
# MIRVOLA_FONT_DIR and builds the logo's renderer for this machine in MIRVOLA_HOST_TOOLS.
set(MIRVOLA_RES_DIR ${CMAKE_BINARY_DIR}/res)
set(MIRVOLA_FONT_DIR "${CMAKE_SOURCE_DIR}/.cache/fonts" CACHE PATH
  "Folder of the fonts to embed, with their licences in licenses/ (scripts/setup fills it)")
set(MIRVOLA_HOST_TOOLS "${CMAKE_SOURCE_DIR}/.cache/host-tools" CACHE PATH
  "Folder of the host tools built from tools/ for the building machine (scripts/setup builds them)")

set(_fonts)
foreach(w 400 500 600 700 800)
  list(APPEND _fonts poppins-latin-${w}-normal.ttf)
endforeach()
list(APPEND _fonts LiberationSans-Regular.ttf LiberationSans-Bold.ttf)
foreach(face Inter-Regular Inter-Bold)
  if(EXISTS ${MIRVOLA_FONT_DIR}/${face}.ttf AND NOT EXISTS ${MIRVOLA_FONT_DIR}/${face}.otf)
    list(APPEND _fonts ${face}.ttf)
  else()
    list(APPEND _fonts ${face}.otf)
  endif()
endforeach()
set(_font_files)
set(_missing)
foreach(f ${_fonts})
  if(NOT EXISTS ${MIRVOLA_FONT_DIR}/${f})
    list(APPEND _missing ${f})
  endif()
  list(APPEND _font_files ${MIRVOLA_FONT_DIR}/${f})
endforeach()
if(_missing)
  list(JOIN _missing ", " _missing)
  message(FATAL_ERROR "MIRVOLA_FONT_DIR (${MIRVOLA_FONT_DIR}) lacks ${_missing}. Run scripts/setup, or put "
    "Poppins (latin subset, weights 400 to 800, TTF), Liberation Sans and Inter (regular and bold) in a folder "
    "and pass -DMIRVOLA_FONT_DIR=<folder>.")
endif()

# Licence texts travel beside the embedded fonts in the build output.
file(GLOB _licenses ${MIRVOLA_FONT_DIR}/licenses/*.txt)
foreach(l ${_licenses})
  get_filename_component(_name ${l} NAME)
  configure_file(${l} ${MIRVOLA_RES_DIR}/licenses/${_name} COPYONLY)
endforeach()

find_program(MIRVOLA_RENDER_SVG mirvola-render-svg HINTS ${MIRVOLA_HOST_TOOLS}
  DOC "Host tool that renders an SVG to a PNG (tools/)")
if(NOT MIRVOLA_RENDER_SVG)
  message(FATAL_ERROR "mirvola-render-svg, the host tool that draws the logo, is not in MIRVOLA_HOST_TOOLS "
    "(${MIRVOLA_HOST_TOOLS}). Run scripts/setup, or build tools/ for this machine "
    "(cmake -S tools -B <folder>, cmake --build <folder>) and pass -DMIRVOLA_HOST_TOOLS=<folder>.")
endif()
function(mirvola_render_logo out height)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRVOLA_RES_DIR}/assets/images
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${MIRVOLA_RENDER_SVG}
            ${CMAKE_SOURCE_DIR}/assets/images/mrv.svg ${out} ${height}
    DEPENDS ${MIRVOLA_RENDER_SVG} ${CMAKE_SOURCE_DIR}/assets/images/mrv.svg VERBATIM)
endfunction()
mirvola_render_logo(${MIRVOLA_RES_DIR}/assets/images/mrv.png 360)
# The sign-in card's 60 px logo at the size it is drawn, and twice that for sharp screens:
# decoded at start without scaling a picture.
mirvola_render_logo(${MIRVOLA_RES_DIR}/assets/images/mrv-60.png 60)
mirvola_render_logo(${MIRVOLA_RES_DIR}/assets/images/mrv-120.png 120)
set(_images ${MIRVOLA_RES_DIR}/assets/images/mrv.png ${MIRVOLA_RES_DIR}/assets/images/mrv-120.png
  ${MIRVOLA_RES_DIR}/assets/images/mrv-60.png)

add_library(mirvola_resources STATIC)
qt_add_resources(mirvola_resources "mirvola_fonts" PREFIX "/fonts" BASE ${MIRVOLA_FONT_DIR} FILES ${_font_files})
qt_add_resources(mirvola_resources "mirvola_images" PREFIX "/" BASE ${MIRVOLA_RES_DIR} FILES ${_images})
target_link_libraries(mirvola_resources PUBLIC Qt6::Core)
