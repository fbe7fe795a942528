// The baseline of opening a GraphML file as a whole process: a program that reads it with
// igraph, keeping the attributes as the viewer's model does, and exits.
#include <igraph.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.graphml\n", argv[0]);
    return 2;
  }
  igraph_set_attribute_table(&igraph_cattribute_table);
  FILE* file = std::fopen(argv[1], "r");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  igraph_t graph;
  const igraph_error_t status = igraph_read_graph_graphml(&graph, file, 0);
  std::fclose(file);
  if (status != IGRAPH_SUCCESS)
    return 1;
  std::printf("%ld nodes, %ld edges\n", static_cast<long>(igraph_vcount(&graph)),
              static_cast<long>(igraph_ecount(&graph)));
  igraph_destroy(&graph);
  return 0;
}
