/*
 * Walks each instance of each table field in table order and returns the first value outside its
 * Min..Max, or an empty fault when none is found.
 */
#include "connection/protocol/imageranges.h"

ImageFault FindImageFault(ByteSpan image, int first, int end)
{
    for (const ImageFieldRange &f : ImageRanges::Table)
        for (int i = 0; i < f.Count; ++i)
            for (int j = 0; j < f.InnerCount; ++j) {
                const int at = f.First + i * f.Stride + j * f.InnerStride;
                // Skips instances that are not wholly inside [first, end) or inside the image, so
                // a partial window checks only its own fields.
                if (at < first || at + f.Size > end || size_t(at) + size_t(f.Size) > image.size())
                    continue;
                int value = image[size_t(at)];
                // A word is read low byte first.
                if (f.Size == 2)
                    value |= image[size_t(at) + 1] << 8;
                if (value < f.Min || value > f.Max)
                    return {f.Name, at, value, f.Min, f.Max};
            }
    return {};
}
