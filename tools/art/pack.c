/* Rectangle packing helper for the atlas generator: reads "W H N" then N "w h" lines on stdin,
 * packs them into a W x H sheet with the skyline packer of stb_rect_pack, and prints N "x y" lines. */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    int width, height, count;
    if (scanf("%d %d %d", &width, &height, &count) != 3 || count <= 0)
        return 2;
    stbrp_rect *rects = calloc((size_t)count, sizeof *rects);
    stbrp_node *nodes = calloc((size_t)width, sizeof *nodes);
    if (!rects || !nodes)
        return 2;
    for (int i = 0; i < count; i++) {
        if (scanf("%d %d", &rects[i].w, &rects[i].h) != 2)
            return 2;
        rects[i].id = i;
    }
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, height, nodes, width);
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    if (!stbrp_pack_rects(&ctx, rects, count)) {
        puts("FAIL");
        return 1;
    }
    for (int i = 0; i < count; i++)
        printf("%d %d\n", rects[i].x, rects[i].y);
    free(rects);
    free(nodes);
    return 0;
}
