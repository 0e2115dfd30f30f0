#pragma once
// TObject and TComponent: the root of the toolkit's classes. A component has a name, a tag and
// an owner that destroys it. Components free themselves from their owner's list when they are
// destroyed first, so an object is never freed twice whichever of owner and parent goes first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The class library's class name ("TEdit", "TPanel", ...). Derived classes of the exercise
  // keep the name of the toolkit class they add behaviour to only where the settings capture
  // must recognise them; otherwise they return their own.
  virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
 public:
  // The owner takes the new component into its list and destroys it with itself; null means
  // the caller owns it.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  std::string ClassName() const override { return "TComponent"; }

  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name) { name_ = name; }
  long Tag() const { return tag_; }
  void SetTag(long tag) { tag_ = tag; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_[static_cast<size_t>(index)]; }
  // Owned component with this name, or null.
  TComponent* FindComponent(const std::string& name) const;

  // Takes a component into this one's list (removing it from its old owner's) or gives it up.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Destroys every owned component, last first.
  void DestroyComponents();

  // Fires once when destruction begins: for controls before their children go, for other
  // components before what they own goes (for code that keeps non-owning pointers).
  TNotifyEvent OnDestroy;

  // Expires when the component is destroyed. Dispatch code holds one across a handler call
  // to notice that the handler freed the component.
  std::weak_ptr<const int> LifeToken() const { return life_; }

 protected:
  // Fires OnDestroy the first time it is called.
  void NotifyDestroying();

 private:
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  bool destroyingNotified_ = false;
  std::string name_;
  long tag_ = 0;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};
