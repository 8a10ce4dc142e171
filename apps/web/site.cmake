# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# The installable site, build-web/site/: the page with its code beside it
# (the .wasm is compiled while it streams, which a served page allows), the
# web app manifest, the worker that keeps it for offline play and the icons.
# Everything in the folder is for a static host; the single file stays the
# page that plays from disk.
set(ZUH_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(ZUH_SITE_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/site)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZUH_WEB_SHELL} ${ZUH_SITE_SOURCE}/head.html)
file(READ ${ZUH_WEB_SHELL} zuh_site_shell)
file(READ ${ZUH_SITE_SOURCE}/head.html zuh_site_head)
string(REPLACE "<!-- site: the installable site's links (its build puts them here) -->" "${zuh_site_head}"
       zuh_site_shell "${zuh_site_shell}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/site_shell.html CONTENT "${zuh_site_shell}" @ONLY)

zuh_add_front_end(zuhquiz-site BACKEND zuh_web SOURCES main.cpp)
# The files put beside the page after the link are remade with it.
set_target_properties(zuhquiz-site PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${ZUH_SITE_DIR}
                      LINK_DEPENDS "${CMAKE_BINARY_DIR}/site_shell.html;${ZUH_SITE_SOURCE}/sw.js.in;${ZUH_SITE_SOURCE}/manifest.webmanifest;${ZUH_SITE_SOURCE}/site_files.cmake")
target_link_options(zuhquiz-site PRIVATE ${ZUH_WEB_LINK_OPTIONS} --shell-file ${CMAKE_BINARY_DIR}/site_shell.html)
zuh_check_web_exports(zuhquiz-site ${CMAKE_BINARY_DIR}/site_shell.html)
add_custom_command(TARGET zuhquiz-site POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZUH_SITE_DIR} -DSOURCE=${ZUH_SITE_SOURCE}
          -DICONS=${PROJECT_SOURCE_DIR}/data/icons/hicolor -P ${ZUH_SITE_SOURCE}/site_files.cmake
  VERBATIM)
