/*
 * Checks the built plug-in from outside: what it registers, the objects made from it, its icon and
 * help widget, and finally the meta-object and symbol table of the library file. The object tests
 * get a fresh interactor by name, which first loads the plug-in folder; that load happens once per
 * process, so the tests share the registry but not the interactors. The two symbol tests run nm on
 * the file and compare text, so they depend on nothing being loaded. Types defined in the plug-in
 * are recognised by name at run time, because the executable is not linked to it.
 */
#include "PluginLoading.h"

#include <orvel/InteractorComposite.h>
#include <orvel/MousePanNZoomNavigator.h>
#include <orvel/PluginLister.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QProcess>
#include <QSizePolicy>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <typeinfo>

using namespace orv;

namespace {

// Compared whole with the label's text, so tags and spacing count. Adjacent literals are joined
// with nothing between them, which is why the line breaks are written as br tags.
const char* const helpText =
    "<h3>Meta nodes navigation interactor</h3>"
    "Interactor to navigate on a meta node hierarchy<br><br>"
    "<b>Mouse left</b> go inside a metanode<br>"
    "<b>Ctrl + Mouse left</b> go outside a metanode";

// By the dynamic type's name: the test does not link the plug-in that holds its type
// information.
bool isNavigationComponent(const InteractorComponent* component) {
  // The leading 37 is the length of the class name, as the Itanium C++ ABI encodes a name in the
  // global namespace; renaming the class changes both parts. typeid on the dereferenced pointer
  // gives the dynamic type, and throws std::bad_typeid when the pointer is null.
  return std::string(typeid(*component).name()) == "37MetaNodeNavigationInteractorComponent";
}

TEST(NavigationPlugin, RegistersItsDescriptionWhenLoadedFromTheFolder) {
  loadNavigationPlugin();
  // Fatal, so that the description is read only for a name the registry knows.
  ASSERT_TRUE(PluginLister::pluginExists("MetaNodeNavigationInteractor"));
  const PluginLister::PluginDescription& description =
      PluginLister::pluginDescription("MetaNodeNavigationInteractor");
  EXPECT_EQ(description.name, "MetaNodeNavigationInteractor");
  EXPECT_EQ(description.category, "Interactor");
  EXPECT_EQ(description.group, "Navigation");
  EXPECT_EQ(description.author, "Orvel Team");
  EXPECT_EQ(description.date, "08/02/2010");
  EXPECT_EQ(description.info, "MetaNode Navigation Interactor");
  EXPECT_EQ(description.release, "1.0");
  EXPECT_EQ(description.orvelRelease, "4.0");
  // The folder may hold other interactors, so the test looks for this name in the list instead of
  // comparing the whole list.
  const std::vector<std::string> interactors = PluginLister::availablePlugins("Interactor");
  EXPECT_NE(std::find(interactors.begin(), interactors.end(), "MetaNodeNavigationInteractor"),
            interactors.end());
}

TEST(NavigationPlugin, EachObjectIsNewAndDescribesItselfWithTheHostDefaults) {
  // Both objects are alive together. Had the first been freed before the second was made, equal or
  // different addresses would prove nothing about new objects.
  std::unique_ptr<Interactor> first = createNavigationInteractor();
  std::unique_ptr<Interactor> second = createNavigationInteractor();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  for (const Interactor* interactor : {first.get(), second.get()}) {
    EXPECT_EQ(interactor->name(), "MetaNodeNavigationInteractor");
    EXPECT_EQ(interactor->author(), "Orvel Team");
    EXPECT_EQ(interactor->date(), "08/02/2010");
    EXPECT_EQ(interactor->info(), "MetaNode Navigation Interactor");
    EXPECT_EQ(interactor->release(), "1.0");
    EXPECT_EQ(interactor->orvelRelease(), "4.0");
    EXPECT_EQ(interactor->group(), "Navigation");
    EXPECT_EQ(interactor->priority(), 0u);
    EXPECT_EQ(interactor->category(), "Interactor");
    // This is a resource path given as a string, separate from the 20 pixel picture that the
    // interactor's action carries.
    EXPECT_EQ(interactor->icon(), ":/orvel/gui/icons/32/plugin_interactor.png");
    // These agree with the release "1.0": "1" before the dot and "0" after it.
    EXPECT_EQ(interactor->major(), "1");
    EXPECT_EQ(interactor->minor(), "0");
    EXPECT_TRUE(interactor->getParameters().empty());
    EXPECT_TRUE(interactor->getDependencies().empty());
  }
}

TEST(NavigationPlugin, IsCompatibleOnlyWithTheNodeLinkDiagramViewByItsExactName) {
  std::unique_ptr<Interactor> interactor = createNavigationInteractor();
  ASSERT_NE(interactor, nullptr);
  // Each refused row differs from the accepted name in one way: case, a trailing space, a leading
  // space, a missing last word, or no text. A comparison that trimmed, ignored case or accepted a
  // prefix would fail one of them.
  const struct {
    const char* viewName;
    bool compatible;
  } cases[] = {
      {"Node Link Diagram view", true},   {"node link diagram view", false},
      {"Node Link Diagram view ", false}, {" Node Link Diagram view", false},
      {"Node Link Diagram", false},       {"", false},
  };
  // The quotes in the message make a leading or trailing space visible in a failure report.
  for (const auto& row : cases)
    EXPECT_EQ(interactor->isCompatible(row.viewName), row.compatible) << '"' << row.viewName << '"';
}

TEST(NavigationPlugin, ConstructAppendsTheNavigatorThenTheNavigationComponentAtEveryCall) {
  std::unique_ptr<Interactor> interactor = createNavigationInteractor();
  auto* composite = dynamic_cast<InteractorComposite*>(interactor.get());
  ASSERT_NE(composite, nullptr);
  // Creation alone adds no components; they come from construct().
  EXPECT_TRUE(composite->components().empty());

  interactor->construct();
  ASSERT_EQ(composite->components().size(), 2u);
  // The second call must add to the list and not replace it, so the size goes from 2 to 4.
  interactor->construct();
  const std::vector<InteractorComponent*>& components = composite->components();
  ASSERT_EQ(components.size(), 4u);
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Positions 0 and 2 must hold navigators, 1 and 3 navigation components. Both type checks run
    // at each position, so a wrong order fails as well as a wrong type.
    const bool navigatorExpected = i % 2 == 0;
    EXPECT_EQ(dynamic_cast<MousePanNZoomNavigator*>(components[i]) != nullptr, navigatorExpected)
        << i;
    EXPECT_EQ(isNavigationComponent(components[i]), !navigatorExpected) << i;
    // Without a QObject parent, Qt's parent-child deletion does not free these components.
    EXPECT_EQ(components[i]->parent(), nullptr);
  }
  // Different addresses show that the second call made a new component and did not append the
  // first one again.
  EXPECT_NE(components[1], components[3]);
}

TEST(NavigationPlugin, GivesTheCompositeItsEmbeddedTwentyPixelIconAndItsText) {
  std::unique_ptr<Interactor> interactor = createNavigationInteractor();
  ASSERT_NE(interactor->action(), nullptr);
  EXPECT_EQ(interactor->action()->text(), "MetaNodeNavigation");
  const QIcon icon = interactor->action()->icon();
  // A QIcon can be non-null and still yield no pixmap, for instance when its file cannot be read,
  // so the pixmap is checked as well.
  ASSERT_FALSE(icon.isNull());
  // QIcon may return a smaller pixmap than asked for but does not enlarge one, so this shows only
  // that the picture is large enough. The image read below pins its exact size.
  EXPECT_EQ(icon.pixmap(QSize(20, 20)).size(), QSize(20, 20));

  // The path resolves only once the plug-in's embedded resources are registered, so the interactor
  // must be created first.
  const QImage picture(":/i_metanodenavigation.png");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(20, 20));
  EXPECT_TRUE(picture.hasAlphaChannel());
}

TEST(NavigationPlugin, HelpWidgetIsANewWrappedTopAlignedLabelWithTheHelpText) {
  std::unique_ptr<Interactor> interactor = createNavigationInteractor();
  // The test owns both widgets. They are declared after the interactor, so they are destroyed
  // before it.
  std::unique_ptr<QWidget> first(interactor->configurationWidget());
  std::unique_ptr<QWidget> second(interactor->configurationWidget());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first.get(), second.get());
  for (QWidget* widget : {first.get(), second.get()}) {
    // qobject_cast gives null for a null pointer too, so a missing second widget, which the
    // inequality above would let through, is caught here.
    auto* label = qobject_cast<QLabel*>(widget);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString(helpText));
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_TRUE(label->wordWrap());
    // The whole flag set is compared: top alone, with no horizontal flag, unlike QLabel's default
    // of left and vertically centred.
    EXPECT_EQ(label->alignment(), Qt::Alignment(Qt::AlignTop));
    // With AutoText, Qt decides from the content whether to render rich text, and the tags in the
    // help text make it do so.
    EXPECT_EQ(label->textFormat(), Qt::AutoText);
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(label->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  }
}

TEST(NavigationPlugin, AnimatorMetaObjectHasOneProtectedStepSlot) {
  loadNavigationPlugin();
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the load above is
  // required. It also ties the checks to the copy the registry loaded.
  void* library = dlopen(ORVEL_PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  // The meta-object is a static data member, so its mangled name is enough to reach it without the
  // class definition or an animator object. The numbers 29 and 16 are the lengths of the two names
  // after them.
  const auto* metaObject = static_cast<const QMetaObject*>(
      dlsym(library, "_ZN29MyQtGlSceneZoomAndPanAnimator16staticMetaObjectE"));
  ASSERT_NE(metaObject, nullptr) << dlerror();

  EXPECT_STREQ(metaObject->className(), "MyQtGlSceneZoomAndPanAnimator");
  ASSERT_NE(metaObject->superClass(), nullptr);
  EXPECT_STREQ(metaObject->superClass()->className(), "orv::QtGlSceneZoomAndPanAnimator");
  // methodCount() includes inherited methods and methodOffset() is how many of them there are.
  // With 5 inherited, the count would be 6 and the class's own slot would have index 5.
  EXPECT_EQ(metaObject->methodCount() - metaObject->methodOffset(), 1);
  const QMetaMethod slot = metaObject->method(metaObject->methodOffset());
  EXPECT_EQ(slot.methodSignature(), "zoomAndPanAnimStepSlot(int)");
  EXPECT_EQ(slot.methodType(), QMetaMethod::Slot);
  EXPECT_EQ(slot.access(), QMetaMethod::Protected);
  EXPECT_EQ(slot.parameterNames(), QList<QByteArray>{"animationStep"});
  EXPECT_EQ(slot.returnType(), QMetaType::Void);
  // A count equal to its offset means that the class adds nothing of that kind to what it
  // inherits.
  EXPECT_EQ(metaObject->propertyCount(), metaObject->propertyOffset());
  EXPECT_EQ(metaObject->enumeratorCount(), metaObject->enumeratorOffset());
  EXPECT_EQ(metaObject->classInfoCount(), metaObject->classInfoOffset());
  // Constructors are not inherited, so this count is compared with zero directly and has no
  // offset.
  EXPECT_EQ(metaObject->constructorCount(), 0);
  // Gives back only the reference taken by dlopen above; the one from loading the plug-in remains.
  dlclose(library);
}

TEST(NavigationPlugin, ExportsItsFactoryObjectAndResourceFunctions) {
  QProcess nm;
  // -D lists the dynamic symbols, the ones dlsym can find, and --defined-only leaves out those the
  // library merely imports.
  nm.start("nm", {"-D", "--defined-only", ORVEL_PLUGIN_FILE});
  ASSERT_TRUE(nm.waitForFinished(30000));
  ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
  const QString plainNames = QString::fromLocal8Bit(nm.readAllStandardOutput());
  // Found in the raw listing, so the object can be looked up by its plain name. The leading space
  // and the newline make the whole name match.
  EXPECT_TRUE(plainNames.contains(" MetaNodeNavigationInteractorFactoryInitializer\n"));

  QProcess demangled;
  demangled.start("nm", {"-D", "-C", "--defined-only", ORVEL_PLUGIN_FILE});
  ASSERT_TRUE(demangled.waitForFinished(30000));
  const QString names = QString::fromLocal8Bit(demangled.readAllStandardOutput());
  // Entries that end with a newline fix the full signature; those that end with an open
  // parenthesis leave the parameters free.
  for (const char* function : {" qInitResources_MetaNodeNavigationInteractorResource()\n",
                               " qCleanupResources_MetaNodeNavigationInteractorResource()\n",
                               " MetaNodeNavigationInteractorFactory::createPluginObject(",
                               " MetaNodeNavigationInteractorComponent::eventFilter(",
                               " MetaNodeNavigationInteractorComponent::viewChanged(orv::View*)\n",
                               " MetaNodeNavigationInteractorComponent::"
                               "MetaNodeNavigationInteractorComponent()\n",
                               " MetaNodeNavigationInteractorComponent::"
                               "MetaNodeNavigationInteractorComponent("
                               "MetaNodeNavigationInteractorComponent const&)\n",
                               " MetaNodeNavigationInteractorComponent::"
                               "~MetaNodeNavigationInteractorComponent()\n",
                               " MyQtGlSceneZoomAndPanAnimator::~MyQtGlSceneZoomAndPanAnimator()\n",
                               " MyQtGlSceneZoomAndPanAnimator::zoomAndPanAnimStepSlot(int)\n"})
    EXPECT_TRUE(names.contains(function)) << function;
}

// The plug-in carries its own copy of the host code it instantiates; the host's stays the one
// bound at run time, so both must be the same weak definitions.
TEST(NavigationPlugin, ExportsTheHostTemplatesAndInlineDefaultsItInstantiates) {
  QProcess nm;
  nm.start("nm", {"-D", "-C", "--defined-only", ORVEL_PLUGIN_FILE});
  ASSERT_TRUE(nm.waitForFinished(30000));
  ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
  const QStringList lines = QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n');
  const auto exported = [&lines](const QString& name, const QString& kinds) {
    for (const QString& line : lines) {
      const QStringList fields = line.split(' ');
      // A line is address, kind letter and name, but a demangled name can contain spaces, so
      // everything from the third field on is rejoined. The prefix match lets a row stop before
      // the parameter list.
      if (fields.size() >= 3 && kinds.contains(fields[1]) && line.section(' ', 2).startsWith(name))
        return true;
    }
    return false;
  };
  // The family only labels failures. Names must start as nm prints them: a function template's
  // instance begins with its return type, hence the "orv::ColorProperty* " before the look-ups.
  const struct {
    const char* family;
    const char* name;
  } cases[] = {
      {"colour property", "orv::AbstractProperty<orv::ColorType, orv::ColorType>::setNodeValue("},
      {"colour property",
       "orv::AbstractProperty<orv::ColorType, orv::ColorType>::getNonDefault"
       "ValuatedNodes("},
      {"colour property", "vtable for orv::AbstractProperty<orv::ColorType, orv::ColorType>"},
      {"colour container", "orv::MutableContainer<orv::Color>::set("},
      {"colour container", "orv::MutableContainer<orv::Color>::findAll("},
      {"value iterator", "orv::IteratorVect<orv::Color>::next()"},
      {"value iterator", "orv::IteratorHash<orv::Color>::nextValue("},
      {"node iterator", "orv::UINTIterator<orv::node>::next()"},
      {"node iterator", "GraphEltIterator<orv::node>::next()"},
      {"edge iterator", "orv::UINTIterator<orv::edge>::next()"},
      {"edge iterator", "GraphEltIterator<orv::edge>::next()"},
      {"camera copy", "orv::Camera::Camera(orv::Camera const&)"},
      {"vector subtraction", "orv::Coord::operator-(orv::Coord const&) const"},
      {"scene visitor", "orv::GlSceneVisitor::visit(orv::GlLayer*)"},
      {"scene visitor", "orv::GlSceneVisitor::visit(orv::GlGraphComposite*)"},
      {"scene visitor", "orv::GlSceneVisitor::visit(orv::GlNode*)"},
      {"scene visitor", "orv::GlSceneVisitor::visit(orv::GlEdge*)"},
      {"property look-up", "orv::ColorProperty* orv::Graph::getProperty<orv::ColorProperty>("},
      {"property look-up", "orv::ColorProperty* orv::Graph::getLocalProperty<orv::ColorProperty>("},
      {"interactor default", "orv::Interactor::eventFilter(QObject*, QEvent*)"},
      {"interactor default", "orv::Interactor::icon[abi:cxx11]() const"},
      {"interactor default", "orv::Interactor::category[abi:cxx11]() const"},
      {"component default", "orv::InteractorComponent::clear()"},
      {"fading animator",
       "MyQtGlSceneZoomAndPanAnimator::MyQtGlSceneZoomAndPanAnimator(orv::GlMainWidget*, "
       "orv::View*, orv::BoundingBox const&, orv::Graph*, orv::node, float const&)"},
  };
  // nm marks weak symbols with W and weak objects, such as vtables, with V. A strong definition,
  // marked T, would fail its row.
  for (const auto& row : cases)
    EXPECT_TRUE(exported(row.name, "WV")) << row.family << ": " << row.name;
}

}  // namespace
