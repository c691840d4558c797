/* The delay-import tables: kept whole (nothing refers to the name tables
   directly, so section collection would drop them) and in name order. */
SECTIONS
{
  .didat BLOCK(__section_alignment__) :
  {
    KEEP (*(SORT_BY_NAME(.didat$*)))
  }
}
INSERT AFTER .idata;
