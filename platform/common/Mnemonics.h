// Automatic menu mnemonics: each caption of one menu level gets the first character that is a
// digit or a Latin letter and not yet taken at that level.
#pragma once

#include <string>
#include <vector>

class TMenuItem;

// For each caption, the byte offset of its mnemonic character, or -1 when it has none.
// Letters compare case-insensitively; captions are UTF-8 and multi-byte characters never qualify.
std::vector<int> AutoMnemonics(const std::vector<std::string>& captions);

// The caption with its mnemonic marked by '&' (and literal '&' doubled), as toolkits expect.
std::string MarkMnemonic(const std::string& caption, int offset);

// The captions of one menu level, each with its automatic mnemonic marked.
std::vector<std::string> MarkMnemonics(const std::vector<std::string>& captions);
std::vector<std::string> MenuCaptions(const std::vector<TMenuItem*>& items);
