# Writes the AppStream data from data/tessaline.metainfo.xml.in: included by
# packaging/CMakeLists.txt, and run on its own by scripts/test-package.sh to
# check the builds with and without the publisher's settings:
#   cmake -DIN=... -DOUT=... -DTESS_APP_ID=... -DTESS_VERSION=...
#         -DTESS_RELEASE_DATE=YYYY-MM-DD -DTESS_PUBLISHER=...
#         [-DTESS_WEB_ADDRESS=...] [-DTESS_CONTACT="Name <mail>"]
#         [-DTESS_SCREENSHOT_URL=...] -P metainfo.cmake
# A field that only the publisher can fill in (the homepage, the contact, the
# screenshot's address) is left out when it was not given.
function(tess_xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(tess_write_metainfo in out)
  tess_xml_escape(TESS_PUBLISHER_XML "${TESS_PUBLISHER}")
  set(TESS_METAINFO_URL "")
  if(NOT "${TESS_WEB_ADDRESS}" STREQUAL "")
    tess_xml_escape(url "${TESS_WEB_ADDRESS}")
    set(TESS_METAINFO_URL "  <url type=\"homepage\">${url}</url>\n")
  endif()
  set(TESS_METAINFO_CONTACT "")
  if("${TESS_CONTACT}" MATCHES "<([^>]+)>")
    tess_xml_escape(mail "${CMAKE_MATCH_1}")
    set(TESS_METAINFO_CONTACT "  <update_contact>${mail}</update_contact>\n")
  endif()
  set(TESS_METAINFO_SCREENSHOTS "")
  if(NOT "${TESS_SCREENSHOT_URL}" STREQUAL "")
    tess_xml_escape(image "${TESS_SCREENSHOT_URL}")
    string(CONCAT TESS_METAINFO_SCREENSHOTS
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>The main window with the parts of a file in order</caption>\n"
      "      <image>${image}</image>\n"
      "    </screenshot>\n"
      "  </screenshots>\n")
  endif()
  configure_file(${in} ${out} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  tess_write_metainfo(${IN} ${OUT})
endif()
