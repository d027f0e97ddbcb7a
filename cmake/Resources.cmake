# Fonts and the logo are made at build time from packages and our own drawing, never committed.
set(MIRVOLA_RES_DIR ${CMAKE_BINARY_DIR}/res)
set(POPPINS_SRC ${CMAKE_SOURCE_DIR}/.cache/fonts/package/files)
find_program(WOFF2_DECOMPRESS woff2_decompress REQUIRED)

set(_res_files)
foreach(w 400 500 600 700 800)
  set(_out ${MIRVOLA_RES_DIR}/fonts/poppins-latin-${w}-normal.ttf)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRVOLA_RES_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${POPPINS_SRC}/poppins-latin-${w}-normal.woff2 ${MIRVOLA_RES_DIR}/fonts/
    COMMAND ${WOFF2_DECOMPRESS} ${MIRVOLA_RES_DIR}/fonts/poppins-latin-${w}-normal.woff2
    COMMAND ${CMAKE_COMMAND} -E rm -f ${MIRVOLA_RES_DIR}/fonts/poppins-latin-${w}-normal.woff2
    DEPENDS ${POPPINS_SRC}/poppins-latin-${w}-normal.woff2
    VERBATIM)
  list(APPEND _res_files ${_out})
endforeach()

set(_system_fonts
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf)
file(GLOB _inter_candidates /usr/share/fonts/opentype/inter/Inter-Regular.otf /usr/share/fonts/truetype/inter/Inter-Regular.ttf
  /usr/share/fonts/opentype/inter/Inter-Bold.otf /usr/share/fonts/truetype/inter/Inter-Bold.ttf)
list(APPEND _system_fonts ${_inter_candidates})
foreach(f ${_system_fonts})
  get_filename_component(_name ${f} NAME)
  set(_out ${MIRVOLA_RES_DIR}/fonts/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRVOLA_RES_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${_out}
    DEPENDS ${f} VERBATIM)
  list(APPEND _res_files ${_out})
endforeach()

# Licence texts travel beside the embedded fonts in the build output.
file(MAKE_DIRECTORY ${MIRVOLA_RES_DIR}/licenses)
foreach(l /usr/share/doc/fonts-liberation2/copyright /usr/share/doc/fonts-inter/copyright)
  if(EXISTS ${l})
    get_filename_component(_pkg ${l} DIRECTORY)
    get_filename_component(_pkg ${_pkg} NAME)
    configure_file(${l} ${MIRVOLA_RES_DIR}/licenses/${_pkg}.txt COPYONLY)
  endif()
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/.cache/fonts/package/LICENSE)
  configure_file(${CMAKE_SOURCE_DIR}/.cache/fonts/package/LICENSE ${MIRVOLA_RES_DIR}/licenses/poppins.txt COPYONLY)
endif()

# The logo is an SVG of ours rendered to the PNG the screens load.
add_executable(mirvola-render-svg ${CMAKE_SOURCE_DIR}/tools/render_svg.cpp)
target_link_libraries(mirvola-render-svg PRIVATE Qt6::Gui Qt6::Svg)
function(mirvola_render_logo out height)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRVOLA_RES_DIR}/assets/images
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:mirvola-render-svg>
            ${CMAKE_SOURCE_DIR}/assets/images/mrv.svg ${out} ${height}
    DEPENDS mirvola-render-svg ${CMAKE_SOURCE_DIR}/assets/images/mrv.svg VERBATIM)
endfunction()
mirvola_render_logo(${MIRVOLA_RES_DIR}/assets/images/mrv.png 360)
# Twice the sign-in card's 60 px logo: decoded at start without scaling a large picture.
mirvola_render_logo(${MIRVOLA_RES_DIR}/assets/images/mrv-120.png 120)
list(APPEND _res_files ${MIRVOLA_RES_DIR}/assets/images/mrv.png ${MIRVOLA_RES_DIR}/assets/images/mrv-120.png)

add_library(mirvola_resources STATIC)
qt_add_resources(mirvola_resources "mirvola_assets" PREFIX "/" BASE ${MIRVOLA_RES_DIR} FILES ${_res_files})
target_link_libraries(mirvola_resources PUBLIC Qt6::Core)
