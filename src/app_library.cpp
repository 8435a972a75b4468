// Anchors the app library so that it links while its folders fill up.
namespace spielleiter {
const char* LibraryName() { return "spielleiter"; }
}  // namespace spielleiter
