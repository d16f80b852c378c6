/*
 * Starts each of the six font-name settings at kDefaultFontName when a settings record is built.
 */
#include "DocSettings.h"

namespace core {

DocSettings::DocSettings()
    : LblFontName(kDefaultFontName), TreFontName(kDefaultFontName), IcoFontName(kDefaultFontName),
      DefaultFontName(kDefaultFontName), CompFontName(kDefaultFontName),
      CompClauseFontName(kDefaultFontName) {}

} // namespace core
