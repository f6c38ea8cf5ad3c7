// Drawing marks.
#include "setup/marks.h"

#include <string_view>

namespace velmora {

std::string markText(int m)
{
    // Ordered by mark number: 10 gives "A", 35 gives "Z".
    static constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string(1, kCharacters[m]);
}

void asetamerkit(MarkStore& store, RandomSequence& random, int marktop)
{
    // Inclusive bound: marktop 0 still makes one draw; a negative marktop makes none.
    for (int i = 0; i <= marktop; ++i) {
        store.stir = static_cast<float>(random.draw(kMarkNumbers));
        // Loses nothing, as a float holds 0..35 exactly.
        store.marknum[i] = static_cast<std::int16_t>(store.stir);
        store.marktext[i] = markText(store.marknum[i]);
    }
}

} // namespace velmora
