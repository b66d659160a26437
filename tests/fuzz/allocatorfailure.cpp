// Every fuzz program meets a request for more memory than there is as the program does
// in use: the C library answers it with no memory, and the code asking (Qt reading a
// settings value "@Variant(...)" whose count asks for 48 GB, say) copes with that. Without
// this AddressSanitizer would end the run at the request itself, which the real program
// survives.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELKO_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PELKO_FUZZ_ASAN 1
#endif

#ifdef PELKO_FUZZ_ASAN
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
