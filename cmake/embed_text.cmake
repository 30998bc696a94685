# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a text file into a C++ header as one string: cmake -DIN=file -DOUT=header -DNAME=kName
# -P embed_text.cmake
file(READ ${IN} text)
if(text MATCHES "\\)tarn\"")
    message(FATAL_ERROR "${IN} holds the raw string's end mark")
endif()
file(WRITE ${OUT} "// Made by the build from ${IN}.\n#pragma once\n#include <string_view>\n"
    "inline constexpr std::string_view ${NAME} = R\"tarn(${text})tarn\";\n")
