# Turns the virtual camera's GenICam XML into a C++ source (run by cmake -P).
file(READ "${XML}" content HEX)
string(LENGTH "${content}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from TQLV_VirtualCamera.xml; do not edit.\n#include <cstddef>\n"
    "extern const char g_virtualCameraXml[];\nextern const size_t g_virtualCameraXmlSize;\n"
    "const char g_virtualCameraXml[] = {\n${bytes}0x00};\nconst size_t g_virtualCameraXmlSize = ${size};\n")
