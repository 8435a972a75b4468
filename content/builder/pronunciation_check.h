// pronunciation_check.h — finds spoken texts that espeak-ng's German voice would misread.
//
// Every spoken text goes through the spoken-form layer (spoken_form.h); what
// the layer hands over unchanged is checked here, so new content cannot
// bring new misreadings:
//
//   - a digit left in the text espeak-ng gets (the layer could not read it);
//   - a word in capitals or a letter-digit mix that no lexicon entry confirms
//     ("USA" is spelled "U S A", but "NATO" would be spelled too);
//   - a word that is neither in the German word list (wngerman's
//     /usr/share/dict/ngerman, compounds of its words included) nor in
//     espeak-ng's own German dictionary nor in the lexicon;
//   - a word that looks foreign (letters German spelling does not use:
//     "Melbourne", "Sydney", "Café") although the word list has it, unless
//     espeak-ng's dictionary knows it.
//
// Texts an author respelled (a `say` or `build_say_...` column) are checked
// for digits and capitals only: their words are chosen for the voice.
// Each finding is an error naming the first source line that has it; the
// lexicon's entries without a respelling are the remaining list, each with
// the reason it is read as written.
//
//   PronunciationCheck check(lexicon);
//   check.LoadWordList("/usr/share/dict/ngerman", diag);
//   check.Add("content/questions/base/PinIt.tsv:4", "Wo liegt Melbourne?", false);
//   check.Run(diag, /*askEspeak=*/true);
#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "diagnostics.h"
#include "spoken_form.h"

namespace content {

class PronunciationCheck {
 public:
  explicit PronunciationCheck(const Lexicon& lexicon);

  // Reads the word list (one word a line). Missing, it is an error that names
  // the package; returns false then.
  bool LoadWordList(const std::filesystem::path& file, Diagnostics& diag);
  // Adds words directly (tests, and words the content defines itself).
  void AddKnownWords(const std::vector<std::string>& words);

  // Checks one spoken text as written at `where`; `respelled` for texts from
  // a say column. Returns what espeak-ng is handed.
  std::string Add(const std::string& where, const std::string& text, bool respelled);

  // Reports every finding as an error. With `askEspeak`, words the list
  // lacks are looked up in espeak-ng's German dictionary first.
  void Run(Diagnostics& diag, bool askEspeak);

  // "word: note" for each lexicon entry spoken as written that the texts use.
  std::vector<std::string> Remaining() const;
  // Words that failed (after Run), for tests.
  const std::set<std::string>& Unknown() const { return unknown_; }

  // True when the word has letters German spelling does not use.
  static bool LooksForeign(const std::string& lowerWord);

 private:
  bool InWordList(const std::string& lower) const;
  bool IsCompound(const std::string& lower) const;

  const Lexicon& lexicon_;
  SpokenForm form_;
  std::unordered_set<std::string> words_;  // lower case
  std::map<std::string, std::string> candidates_;  // word -> first place
  std::map<std::string, std::string> guesses_, digits_;
  std::set<std::string> usedAsWritten_;
  std::set<std::string> unknown_;
};

}  // namespace content
