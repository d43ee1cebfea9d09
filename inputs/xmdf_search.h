// Finding .xmdf datasets by a piece of their path: every dataset whose path holds the text (case
// ignored) is reported. The dataset to read (path mode) is the last match whose own name is the text,
// else the last match; in folder mode the last match of each folder becomes the dataset of its folder.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "inputs/xmdf_catalogue.h"

inline constexpr std::size_t kXmdfSearchLength = 40;  // bytes of the search text that count

// The text a search looks for: its first kXmdfSearchLength bytes at most, in whole letters of the run's
// names (a letter that the cut would split is left out), less trailing blanks.
std::string xmdfSearchedText(std::string_view text);

// Whether a dataset path holds a text (trailing blanks of either not counted), and whether two names are
// one (quote marks, TABs and outer blanks not counted, as ASAME compares): both ignoring the case of every
// letter as file names are matched, beyond ASCII too (-pathödepth finds "Temporal/Ödepth"). A text that is
// no well-formed UTF-8 is compared ignoring the case of ASCII letters alone.
bool xmdfHoldsText(std::string_view path, std::string_view text);
bool xmdfSameName(std::string_view a, std::string_view b);

// True when the text names the dataset of this path exactly: it is the dataset's own name (after the last
// "/"), or the end of the path from a "/" on ("Temporal/Depth"), case and outer blanks ignored. "Depth"
// names ".../Depth", not ".../Depth Difference" or ".../Time of First Depth > 0.1m". A blank text names
// nothing.
bool xmdfNamesExactly(std::string_view path, std::string_view text);

// Of the datasets whose path holds a searched text, offered in dataset order, the one a search takes:
// the last that the text names exactly, else the last offered.
class XmdfMatchChoice {
 public:
  explicit XmdfMatchChoice(std::string text) : text_(std::move(text)) {}
  void offer(int dataset, std::string_view path);
  int chosen() const { return exact_ > 0 ? exact_ : last_; }  // 0 when nothing was offered
  bool exact() const { return exact_ > 0; }

 private:
  std::string text_;
  int last_ = 0, exact_ = 0;
};

// Sets iSelected and iTemporal (path mode: see XmdfMatchChoice) or iMaximums, iTemporal, iMinimums,
// iTimes (folder mode), and found, of both catalogues of every file. Ends the run when neither kind holds
// a match, and in folder mode on a match outside the four folders.
void xmdf_find_type(XmdfFileSet& set, const std::string& text, bool byPath);

// Path mode's one dataset of a file, after xmdf_find_type: true for the vector catalogue's iSelected,
// false for the scalar one's. A dataset that the text names exactly comes first (a vector one before a
// scalar one); without one, a vector match comes before a scalar match.
bool xmdfPathTakesVector(const XmdfFile& file, std::string_view text);
