#pragma once
// The hand-over of decoded images from the reading thread to the GL thread,
// bounded in bytes: the reading waits while what is held (queued, and the
// image the GL thread is uploading) would pass the budget, so a large scene
// never holds all its decoded images at once. GL-free.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "content/Texture.h"
#include "content/TonalArtMap.h"

// A material image read, under the path the materials name it by.
struct NamedTextureImage {
    std::string path;
    TextureImage read;
};

// A tonal-art-map folder read, under the diffuse texture path it belongs to.
struct NamedTonalArtMapImages {
    std::string name;
    TonalArtMapImages read;
};

// One of the two, read and not yet uploaded.
using ReadImage = std::variant<NamedTextureImage, NamedTonalArtMapImages>;

// Bytes a read image holds: level 0 and its smaller levels.
std::size_t heldBytes(const TextureImage& texture);
std::size_t heldBytes(const TonalArtMapImages& map);
std::size_t heldBytes(const ReadImage& image);

class ImageQueue {
public:
    explicit ImageQueue(std::size_t budgetBytes);

    // Reading side: queues the image, first waiting while the images held
    // and this one would pass the budget (an image larger than the budget
    // alone waits until nothing else is held). Drops it at once once the
    // queue is abandoned.
    void push(ReadImage image);
    // Reading side: no image follows.
    void close();

    // GL side: the next image in reading order, once it is queued; none once
    // the queue is closed and empty. The image taken counts as held until the
    // next call, which the caller makes after uploading it.
    std::optional<ReadImage> pop();
    // GL side: nobody will take images any more; a waiting push returns.
    void abandon();

    // The most bytes held at once, counting an image waiting to be queued.
    std::size_t peakHeldBytes() const;

private:
    struct Entry {
        ReadImage image;
        std::size_t bytes;
    };

    bool fitsBudget(std::size_t bytes) const;
    void noteHeld(std::size_t waiting);

    const std::size_t budget;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Entry> queued;
    std::size_t queuedBytes = 0;
    std::size_t uploadingBytes = 0;  // the image the GL thread took last
    std::size_t peak = 0;
    bool closed = false;
    bool abandoned = false;
};
