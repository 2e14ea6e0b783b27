#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>

// Sorts spans of one text (each an `at` and a `size` in it) by the text each
// covers, in the order of QStringView's operator<: code unit by code unit, a
// text before the longer ones it begins. Spans with the same text keep no
// particular order among themselves.
//
// Lines that begin alike ("#define DEMO_PLL_...") are what a comparison sort
// pays for: it reads the shared beginning again in every comparison. This
// sort partitions on one code unit at a time (a three-way radix quicksort),
// so that the beginning a part shares is read once for the part.
namespace TextSpanSort {

namespace detail {

// The code unit at depth of span, or -1 past its end.
template <typename Span>
inline int unitAt(const QChar *text, const Span &span, int depth)
{
    return depth < span.size ? int(text[span.at + depth].unicode()) : -1;
}

inline int medianOf(int a, int b, int c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The spans of [first, last) share their first depth code units.
template <typename Span>
void sortFrom(const QChar *text, Span *first, Span *last, int depth, int budget)
{
    constexpr std::ptrdiff_t fewSpans = 12;
    while (last - first > 1) {
        if (last - first <= fewSpans || budget <= 0) {
            // A few spans, or partitions gone too deep for the stack: the
            // rest of each text is compared whole.
            std::sort(first, last, [text, depth](const Span &a, const Span &b) {
                return QStringView(text + a.at + depth, a.size - depth)
                    < QStringView(text + b.at + depth, b.size - depth);
            });
            return;
        }
        const int pivot = medianOf(unitAt(text, *first, depth), unitAt(text, first[(last - first) / 2], depth),
                                   unitAt(text, last[-1], depth));
        // [first, less) before the pivot, [less, more) at it, [more, last) after it.
        Span *less = first;
        Span *more = last;
        for (Span *at = first; at < more;) {
            const int unit = unitAt(text, *at, depth);
            if (unit < pivot)
                std::swap(*less++, *at++);
            else if (unit > pivot)
                std::swap(*at, *--more);
            else
                ++at;
        }
        sortFrom(text, first, less, depth, budget - 1);
        sortFrom(text, more, last, depth, budget - 1);
        // Spans that all end here hold the same text.
        if (pivot < 0)
            return;
        first = less;
        last = more;
        ++depth;
    }
}

} // namespace detail

template <typename Span>
void sort(const QChar *text, Span *first, Span *last)
{
    // Deep enough for any fair partitioning of the spans; below it the rest
    // goes to a comparison sort.
    int budget = 16;
    for (std::ptrdiff_t count = last - first; count > 1; count /= 2)
        budget += 2;
    detail::sortFrom(text, first, last, 0, budget);
}

} // namespace TextSpanSort
