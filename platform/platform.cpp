// The platform library collects the operating-system layer; this unit keeps it
// non-empty while its parts are added one file at a time.
namespace platform_detail {
int Anchor() { return 0; }
}  // namespace platform_detail
