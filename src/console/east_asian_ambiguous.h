// The East Asian Width "Ambiguous" property, kept in its own table.
#pragma once

namespace cirrun::console {

/// Whether `code_point` has East Asian Width Ambiguous: such characters take
/// two columns on East Asian consoles and one elsewhere.
bool IsEastAsianAmbiguous(char32_t code_point);

}  // namespace cirrun::console
