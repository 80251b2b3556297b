#pragma once

// Recognised text with its tags removed: every bracketed token without white
// space that is followed by one space ("[speaker1] ", "[00:01.20] ") goes,
// exactly as the expression `\[\S+\] ` would remove it; a token at the very
// end (no space after it) stays. Works on UTF-8 bytes.

#include <string>

std::string RemoveBracketTags(const std::string& text);

// What joins the text delivered so far (`before`) and the next segment's text:
// for a language written with spaces between words (`spaced`), one space when
// both are non-empty and neither has white space at the joint, so the last word
// of one segment and the first of the next stay apart; otherwise nothing
// (Chinese runs on). Works on UTF-8 bytes.
std::string SegmentJoint(const std::string& before, const std::string& next, bool spaced);
