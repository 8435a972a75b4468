/*
 * Builds a complete mail in memory and puts it into the outbox folder as one file. Prepare has to
 * succeed before the first Send, since Send does not create the folder. The helpers above the
 * class only format header values, and nothing but the folder and the sender address is kept
 * between calls.
 */
#include "server/outbox.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <system_error>

#include "server/secrets.h"

namespace spl::server {

namespace {

// The cast matters where char is signed: the first byte of "ü", 0xC3, would compare as -61 and
// pass for ASCII.
bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// RFC 2047 encoded word for a header value with umlauts.
std::string EncodeHeader(const std::string& text) {
  if (IsAscii(text)) return text;
  // The length macro counts the closing NUL: three bytes of text need 5, of which the resize below
  // keeps 4.
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return "=?UTF-8?B?" + out + "?=";
}

// Uses UTC to match the fixed "+0000"; 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string MailDate(long long now) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // RFC 5322 wants English day and month names; strftime's are locale-bound.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday],
                tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return text;
}

std::string DomainOf(const std::string& address) {
  std::size_t at = address.find('@');
  return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

}  // namespace

Outbox::Outbox(std::filesystem::path folder, std::string from)
    : folder_(std::move(folder)), from_(std::move(from)) {}

bool Outbox::Prepare() {
  std::error_code ec;
  // The return value is no use here, as it is false for a folder that already exists; only the
  // error code tells.
  std::filesystem::create_directories(folder_, ec);
  return !ec && std::filesystem::is_directory(folder_, ec);
}

bool Outbox::Send(const Mail& mail, long long now) {
  // The random part keeps two mails of the same second apart.
  std::string id = std::to_string(now) + "-" + RandomToken().substr(0, 12);
  std::string message;
  message += "From: " + from_ + "\r\n";
  message += "To: " + mail.to + "\r\n";
  message += "Subject: " + EncodeHeader(mail.subject) + "\r\n";
  message += "Date: " + MailDate(now) + "\r\n";
  message += "Message-ID: <" + id + "@" + DomainOf(from_) + ">\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=utf-8\r\n";
  message += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  for (char c : mail.body) {
    if (c == '\n') {
      message += "\r\n";
    } else {
      message += c;
    }
  }
  // Same folder as the final name, so the rename stays within one file system.
  std::filesystem::path temp = folder_ / ("." + id + ".tmp");
  std::filesystem::path final = folder_ / (id + ".eml");
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(message.data(), 1, message.size(), file) == message.size();
  // fclose comes first in the condition so the file is closed even after a short write. Buffered
  // data may also fail only at this point.
  ok = std::fclose(file) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, final, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace spl::server
