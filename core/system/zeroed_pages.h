#pragma once

#include <cstddef>

namespace quillfen {

// Memory straight from the system, all zero until written, given back when
// this goes. A table that is mostly written anyway then costs no pass of
// zeroing, and its pages are handed out as the threads that fill it first
// touch them, by all of them at once. Advised into huge pages where the
// system has them for the asking (see AdviseHugePages).
class ZeroedPages {
  public:
    // Throws std::bad_alloc when the system has no room.
    explicit ZeroedPages(std::size_t bytes);
    ~ZeroedPages();
    ZeroedPages(ZeroedPages&& other) noexcept;
    ZeroedPages& operator=(ZeroedPages&& other) noexcept;
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    void* data() const { return data_; }
    // Has the system hand out the pages of share `index` of `count` equal
    // shares now (see TouchPages), as each of `count` threads that will use
    // them all calls it.
    void HandOutShare(unsigned index, unsigned count) const;
    std::size_t size() const { return size_; }

  private:
    // Each system's own: maps `bytes` of zeroed memory, throwing
    // std::bad_alloc when there is no room, and gives it back.
    static void* Map(std::size_t bytes);
    static void Unmap(void* data, std::size_t bytes);

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace quillfen
