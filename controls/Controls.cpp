// Placeholder translation unit until the first control lands.
