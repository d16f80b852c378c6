/*
 * Maps stored face names to installed families by registering QFont substitutions once per process
 * before fonts are made. Each stored name gets two candidates, an installed family name first and
 * an alternative spelling second, which Qt tries in order.
 */
#include "FontNames.h"

#include <QFontInfo>
#include <QStringList>

namespace platform {
namespace {

struct Substitution {
    const char* stored;
    const char* installed;
    const char* fallback;
};

const Substitution kSubstitutions[] = {
    {"ＭＳ 明朝", "IPAMincho", "IPA明朝"},
    {"ＭＳ Ｐ明朝", "IPAPMincho", "IPA P明朝"},
    {"ＭＳ ゴシック", "IPAGothic", "IPAゴシック"},
    {"ＭＳ Ｐゴシック", "IPAPGothic", "IPA Pゴシック"},
};

QString stripVertical(const QString& face) {
    return face.startsWith(QLatin1Char('@')) ? face.mid(1) : face;
}

} // namespace

void installFontSubstitutions() {
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const Substitution& s : kSubstitutions) {
        const QStringList targets = {QString::fromUtf8(s.installed), QString::fromUtf8(s.fallback)};
        QFont::insertSubstitutions(QString::fromUtf8(s.stored), targets);
    }
}

QFont fontForFace(const QString& storedFace, int pointSize) {
    installFontSubstitutions();
    // The "@" is removed before lookup, so vertical names use the same substitutions as their
    // plain faces.
    QFont f(stripVertical(storedFace));
    // Zero or negative sizes keep QFont's default size.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    return f;
}

QFont uiFont() {
    return fontForFace(kDefaultPGothic, 10);
}

QString resolvedFace(const QString& storedFace) {
    installFontSubstitutions();
    // QFontInfo reports the family the font actually matched, after substitution.
    return QFontInfo(QFont(stripVertical(storedFace))).family();
}

} // namespace platform
