// Set operations on posting lists: ascending lists of ResultIds without repeats. A keyword's
// posting list is the union of the lists its archive items hold, and the words of a query are
// intersected. Both walk the lists in step, so a union stays ascending and the intersection that
// follows it sees sorted input.
#pragma once

#include <span>
#include <vector>

#include "framework/object/Types.h"
#include "framework/object/Value.h"

using PostingList = std::vector<KIVINT>;

// The union of any number of lists, each made ascending and free of repeats first when it is not.
PostingList unionOfPostings(const std::vector<std::span<const KIVINT>>& lists);
// The elements present in both ascending lists.
PostingList intersectPostings(std::span<const KIVINT> a, std::span<const KIVINT> b);
// A new integer list holding the elements.
Value postingsToIntList(std::span<const KIVINT> postings);
