// Keeps the shared benchmark library non-empty.
namespace vesk_bench { int placeholder = 0; }
