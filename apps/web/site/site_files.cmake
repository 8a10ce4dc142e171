# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

# Run after the site's page is linked: puts the manifest and the icons beside
# it and writes the worker with the list of files and a version made of them.
file(COPY ${SOURCE}/manifest.webmanifest DESTINATION ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 128 256)
  configure_file(${ICONS}/${size}x${size}/apps/zuhquiz.png ${SITE}/icons/zuhquiz-${size}.png COPYONLY)
endforeach()
configure_file(${ICONS}/scalable/apps/zuhquiz.svg ${SITE}/icons/zuhquiz.svg COPYONLY)
set(files index.html index.js index.wasm manifest.webmanifest icons/zuhquiz-128.png icons/zuhquiz-256.png
    icons/zuhquiz.svg)
set(hashes "")
set(ZUH_SITE_FILES "\"./\"")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND hashes ${hash})
  string(APPEND ZUH_SITE_FILES ", \"${f}\"")
endforeach()
string(SHA256 ZUH_SITE_VERSION "${hashes}")
string(SUBSTRING ${ZUH_SITE_VERSION} 0 16 ZUH_SITE_VERSION)
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
