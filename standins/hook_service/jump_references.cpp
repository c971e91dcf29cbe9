#include "native_code.h"

namespace zarn_loader {

// The jump overwrites the first bytes of the entry: a displaced instruction that reads them,
// or takes their address, would find the jump there instead of the code it expects.
std::string FindReferenceIntoJump(std::span<const cs_insn> displaced, std::uintptr_t entry,
                                  std::size_t jumpBytes, PcRelativeDataFn pcRelativeData) {
    for (const cs_insn& instruction : displaced) {
        const std::optional<DataReference> data = pcRelativeData(instruction);
        if (!data || data->address >= entry + jumpBytes || data->address + data->bytes <= entry) {
            continue;
        }
        const auto from = [entry](std::uintptr_t address) {
            return OffsetText(static_cast<std::int64_t>(address - entry));
        };
        return "the instruction at " + from(instruction.address) +
               (data->read ? " reads " : " takes the address of ") + from(data->address) +
               ", in the " + std::to_string(jumpBytes) + " bytes the jump overwrites";
    }
    return {};
}

}  // namespace zarn_loader
