/*
 * Passes decoded images between two threads within a byte budget. push counts an image's bytes as
 * queued, pop moves them to uploading, and the following pop releases them. One mutex guards the
 * counters and flags, and one condition variable wakes both sides.
 */
#include "content/ImageQueue.h"

#include <algorithm>

namespace {

std::size_t bytesOf(const DecodedImage& image, const SmallerMipLevels& levels)
{
    std::size_t bytes = 0;
    if (image.decoded())
        bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                static_cast<std::size_t>(image.channels);
    for (const std::vector<std::uint8_t>& level : levels)
        bytes += level.size();
    return bytes;
}

}  // namespace

std::size_t heldBytes(const TextureImage& texture)
{
    return bytesOf(texture.image, texture.smallerLevels);
}

std::size_t heldBytes(const TonalArtMapImages& map)
{
    std::size_t bytes = 0;
    for (const ToneImage& tone : map.tones)
        bytes += bytesOf(tone.image, tone.redLevels);
    return bytes;
}

std::size_t heldBytes(const ReadImage& image)
{
    return std::visit([](const auto& named) { return heldBytes(named.read); }, image);
}

ImageQueue::ImageQueue(std::size_t budgetBytes) : budget(budgetBytes) {}

bool ImageQueue::fitsBudget(std::size_t bytes) const
{
    const std::size_t held = queuedBytes + uploadingBytes;
    // With a budget of 100 and 60 held, 40 more fit and 50 wait.
    return held == 0 || held + bytes <= budget;
}

void ImageQueue::noteHeld(std::size_t waiting)
{
    peak = std::max(peak, queuedBytes + uploadingBytes + waiting);
}

void ImageQueue::push(ReadImage image)
{
    const std::size_t bytes = heldBytes(image);
    std::unique_lock<std::mutex> guard(lock);
    // Noted before the wait because the image is already in memory, so the peak can pass the
    // budget.
    noteHeld(bytes);
    changed.wait(guard, [&] { return abandoned || fitsBudget(bytes); });
    if (abandoned)
        return;
    queued.push_back({std::move(image), bytes});
    queuedBytes += bytes;
    changed.notify_all();
}

void ImageQueue::close()
{
    std::lock_guard<std::mutex> guard(lock);
    closed = true;
    changed.notify_all();
}

std::optional<ReadImage> ImageQueue::pop()
{
    std::unique_lock<std::mutex> guard(lock);
    // Must come before the wait: a push blocked on these bytes and this pop would otherwise wait
    // for each other.
    uploadingBytes = 0;  // the caller is done with the image it took before
    changed.notify_all();
    changed.wait(guard, [&] { return closed || !queued.empty(); });
    // Empty here means closed; images queued before close() are still handed out first.
    if (queued.empty())
        return std::nullopt;
    Entry next = std::move(queued.front());
    queued.pop_front();
    queuedBytes -= next.bytes;
    uploadingBytes = next.bytes;
    return std::move(next.image);
}

void ImageQueue::abandon()
{
    std::lock_guard<std::mutex> guard(lock);
    abandoned = true;
    queued.clear();
    queuedBytes = 0;
    changed.notify_all();
}

std::size_t ImageQueue::peakHeldBytes() const
{
    std::lock_guard<std::mutex> guard(lock);
    return peak;
}
