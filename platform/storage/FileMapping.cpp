#include "platform/storage/FileMapping.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <ucontext.h>

// On x86-64 the copy is a leaf routine of its own: a fault inside it resumes at its failure exit,
// so a copy costs no more than a call. Elsewhere, and under the sanitizers (which check memcpy),
// the copy is a memcpy that a fault leaves through a jump.
#if defined(__SANITIZE_ADDRESS__)
#define CFB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define CFB_SANITIZED 1
#endif
#endif
#if defined(__x86_64__) && !defined(CFB_SANITIZED) && !defined(__CET__)
#define CFB_COPY_ROUTINE 1
#else
#define CFB_COPY_ROUTINE 0
#endif

#if CFB_COPY_ROUTINE
// bool CfbMappedCopy(void* out, const void* from, size_t count): short copies 64 bytes a step, then
// the rest as a string move (the faster form for long copies).
asm(R"(
    .text
    .p2align 4
    .globl CfbMappedCopy
    .hidden CfbMappedCopy
    .type CfbMappedCopy, @function
CfbMappedCopy:
    cmp $64, %rdx
    jb 2f
    cmp $2048, %rdx
    jae 2f
1:
    movdqu (%rsi), %xmm0
    movdqu 16(%rsi), %xmm1
    movdqu 32(%rsi), %xmm2
    movdqu 48(%rsi), %xmm3
    movdqu %xmm0, (%rdi)
    movdqu %xmm1, 16(%rdi)
    movdqu %xmm2, 32(%rdi)
    movdqu %xmm3, 48(%rdi)
    add $64, %rsi
    add $64, %rdi
    sub $64, %rdx
    cmp $64, %rdx
    jae 1b
2:
    mov %rdx, %rcx
    rep movsb
    mov $1, %eax
    ret
    .globl CfbMappedCopyFailed
    .hidden CfbMappedCopyFailed
CfbMappedCopyFailed:
    xor %eax, %eax
    ret
    .size CfbMappedCopy, .-CfbMappedCopy
)");

extern "C" {
__attribute__((visibility("hidden"))) bool CfbMappedCopy(void* out, const void* from, size_t count);
__attribute__((visibility("hidden"))) extern const char CfbMappedCopyFailed[];
}
#endif

namespace platform::cfb {

namespace {

#if !CFB_COPY_ROUTINE
    // The copy a thread is making out of a mapping: a fault inside [begin, end) jumps back to it.
    struct CopyGuard {
        const uint8_t* begin;
        const uint8_t* end;
        sigjmp_buf* resume;
    };

    // Initial-exec: the handler reads it without a call into the dynamic loader.
    thread_local CopyGuard* t_copy __attribute__((tls_model("initial-exec"))) = nullptr;
#endif
    struct sigaction g_previous;

    // Any other SIGBUS takes the course it would have taken without us.
    void PassOn(int signal, siginfo_t* info, void* context)
    {
        if (g_previous.sa_flags & SA_SIGINFO) {
            if (g_previous.sa_sigaction) {
                g_previous.sa_sigaction(signal, info, context);
                return;
            }
        } else if (g_previous.sa_handler == SIG_IGN) {
            // Only a signal sent by a process can be ignored; a fault would come straight back.
            if (info->si_code <= 0)
                return;
        } else if (g_previous.sa_handler != SIG_DFL) {
            g_previous.sa_handler(signal);
            return;
        }
        struct sigaction fallback { };
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);
    }

    void OnBusError(int signal, siginfo_t* info, void* context)
    {
#if CFB_COPY_ROUTINE
        greg_t& ip = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP];
        auto at = uintptr_t(ip);
        if (info->si_code > 0 && at >= reinterpret_cast<uintptr_t>(&CfbMappedCopy)
            && at < reinterpret_cast<uintptr_t>(CfbMappedCopyFailed)) {
            ip = greg_t(reinterpret_cast<uintptr_t>(CfbMappedCopyFailed));
            return;
        }
#else
        CopyGuard* copy = t_copy;
        auto at = static_cast<const uint8_t*>(info->si_addr);
        if (copy && at >= copy->begin && at < copy->end) {
            t_copy = nullptr;
            siglongjmp(*copy->resume, 1);
        }
#endif
        PassOn(signal, info, context);
    }

    void InstallHandler()
    {
        struct sigaction action { };
        action.sa_sigaction = OnBusError;
        // No deferral: a jump out of the handler leaves the signal mask as it was.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    }

} // namespace

std::unique_ptr<FileMapping> FileMapping::Map(int fd, uint64_t size)
{
    if (size == 0 || size > SIZE_MAX)
        return nullptr;
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    void* data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<FileMapping>(new FileMapping(static_cast<const uint8_t*>(data), size));
}

FileMapping::~FileMapping()
{
    ::munmap(const_cast<uint8_t*>(m_data), size_t(m_size));
}

#if CFB_COPY_ROUTINE
bool FileMapping::CopyOut(void* out, const uint8_t* from, size_t count) const
{
    return CfbMappedCopy(out, from, count);
}
#else
bool FileMapping::CopyOut(void* out, const uint8_t* from, size_t count) const
{
    sigjmp_buf resume;
    CopyGuard copy { m_data, m_data + m_size, &resume };
    // The mask is not saved: the handler runs without blocking SIGBUS.
    if (sigsetjmp(resume, 0))
        return false;
    t_copy = &copy;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out, from, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copy = nullptr;
    return true;
}
#endif

} // namespace platform::cfb
