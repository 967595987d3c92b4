// Automatic mnemonics for one menu level.
#include "Mnemonics.h"

#include "platform/Forms.h"

#include <array>

namespace {

// Plain ASCII ranges reject every byte of a multi-byte UTF-8 character, signed char or not, and
// keep the index into the 128-entry table of AutoMnemonics in range.
bool qualifies(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<int> AutoMnemonics(const std::vector<std::string>& captions) {
  std::array<bool, 128> taken{};
  std::vector<int> result;
  result.reserve(captions.size());
  for (const std::string& caption : captions) {
    int chosen = -1;
    for (std::size_t i = 0; i < caption.size(); ++i) {
      const char c = caption[i];
      if (qualifies(c) && !taken.at(static_cast<unsigned char>(folded(c)))) {
        taken.at(static_cast<unsigned char>(folded(c))) = true;
        chosen = static_cast<int>(i);
        break;
      }
    }
    // Pushed even when -1, so that offsets stay parallel to the captions for MarkMnemonics.
    result.push_back(chosen);
  }
  return result;
}

std::string MarkMnemonic(const std::string& caption, int offset) {
  std::string marked;
  marked.reserve(caption.size() + 2);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // An offset of -1 equals no index, so such a caption gets no mark, only its doubling: "R&D"
    // becomes "&R&&D" at offset 0, "R&&D" at -1.
    if (static_cast<int>(i) == offset) {
      marked += '&';
    }
    if (caption[i] == '&') {
      marked += '&';
    }
    marked += caption[i];
  }
  return marked;
}

std::vector<std::string> MarkMnemonics(const std::vector<std::string>& captions) {
  const std::vector<int> offsets = AutoMnemonics(captions);
  std::vector<std::string> marked;
  marked.reserve(captions.size());
  for (std::size_t i = 0; i < captions.size(); ++i) {
    marked.push_back(MarkMnemonic(captions[i], offsets[i]));
  }
  return marked;
}

std::vector<std::string> MenuCaptions(const std::vector<TMenuItem*>& items) {
  std::vector<std::string> captions;
  captions.reserve(items.size());
  // Every pointer must be non-null; result i belongs to items[i].
  for (const TMenuItem* item : items) {
    captions.push_back(item->Caption);
  }
  return MarkMnemonics(captions);
}
