/* The game keeps the address of its pickup table at its load address + 0x84F818 (and of
   its model-info pointers 0x15A0 further on): the section that holds both starts there. */
SECTIONS
{
  .karvo_fixed_locations 0x84F818 : { KEEP(*(.karvo_fixed_locations)) }
}
INSERT AFTER .bss;
