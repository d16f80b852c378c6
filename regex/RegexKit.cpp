// Placeholder translation unit until the regular-expression interface lands.
