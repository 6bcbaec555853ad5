// The sequence store and formats live here.
namespace docs {}
