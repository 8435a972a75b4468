// outbox.h — outgoing mail, written as files.
//
// The server does not talk to a mail relay: every mail (account
// confirmation, e-mail change, password reset) becomes one plain-text
// RFC 5322 message in the outbox folder, named "<time>-<random>.eml". A
// message appears under its final name only when it is complete (written to
// a hidden temporary file first, then renamed), so a relay script or a test
// can pick up every *.eml it sees.
#pragma once
#include <filesystem>
#include <string>

namespace spl::server {

struct Mail {
  std::string to;       // one address, already checked by IsValidEmailAddress
  std::string subject;  // UTF-8; encoded for the header when not ASCII
  std::string body;     // UTF-8 plain text, "\n" line ends
};

class Outbox {
 public:
  Outbox(std::filesystem::path folder, std::string from);

  // Creates the folder when missing; false when that fails.
  bool Prepare();
  // Writes the message; false (nothing left behind) when the file cannot be
  // written. `now` is Unix seconds, for the Date header and the file name.
  bool Send(const Mail& mail, long long now);

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string from_;
};

}  // namespace spl::server
