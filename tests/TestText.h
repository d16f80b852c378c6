#pragma once
// Helpers of the controls tests: UTF-8 literals to CP932 and back.

#include "platform/Cp932.h"

#include <QString>
#include <string>
#include <string_view>

inline std::string sj(const char* utf8) {
    return platform::toCp932(QString::fromUtf8(utf8));
}

inline std::string u8(std::string_view cp932) {
    return platform::toUnicode(cp932).toUtf8().toStdString();
}
